# A photo taken in a window smaller than the device ("amazon" at 640 x 960 on an 800 x 600
# display, which shows it in a 360 x 540 window) is the game's own picture at the device's
# size: the whole ice cream and the room around it, not the window's part of it with black
# beside and below. Needs a display: the walk runs in a real window under Xvfb.
include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

find_program(XVFB Xvfb)
if(NOT XVFB)
  message(FATAL_ERROR "Xvfb is missing: tools/install-deps.sh installs the package xvfb")
endif()

begin_walk(photo_in_a_small_window)
enter_workshop()
scoop_and_on_to_step_four()
act("tap ${STEP_NEXT}")      # step 5
act("wait 1500")
act("tap 97.6 35")      # the photo button
act("wait 800")
act("alert 1")
file(WRITE "${walk_dir}/walk.txt" "${walk}quit\n")
execute_process(
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/lib/in_display.sh" 800x600x24 "${walk_dir}/display"
          "${CMAKE_COMMAND}" -E env SDL_AUDIODRIVER=dummy
          "${FROSTELLA}" --edition amazon --screen 640x960 --documents "${walk_dir}/documents"
          --photos "${walk_dir}/photos" --script "${walk_dir}/walk.txt"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 180)
file(WRITE "${walk_dir}/output.txt" "${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "frostella in a window exited with ${status}\n${output}\n${errors}")
endif()
string(REGEX MATCH "PLATFORM: photo saved ([^\n]+)" saved "${output}")
file(GLOB photos "${walk_dir}/photos/*.png")
list(LENGTH photos count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one photo in ${walk_dir}/photos, found ${count}\n${output}\n${errors}")
endif()
# The window's own part (its top-left 360 x 540 pixels), and beside and below it.
read_picture("${photos}" inside 180 300 right 600 300 below 300 900 corner 620 940)
if(NOT picture_w EQUAL 640 OR NOT picture_h EQUAL 960)
  message(FATAL_ERROR "the photo is ${picture_w} x ${picture_h}, not the device's 640 x 960")
endif()
foreach(where inside right below corner)
  expect_not_black(${where} "the photo from a small window is black ${where} of the window's part")
endforeach()
