# The photo and the sliding puzzle in step 5 of "amazon", the edition with both buttons. The
# photo is saved into the --photos folder (a "PLATFORM: photo saved" line names the file) and
# announced by the "Success" alert; the buttons, hidden for the capture, come back. The puzzle
# opens over the workshop at level 1 (2 x 3 tiles), ignores the device back key, restarts at
# levels 2 and 3 from its level buttons under the window, closes from the window's corner, and
# opens again at level 1. A selected level button wears a yellow ring, probed on its left side.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

macro(probe_puzzle moment)
  probe(${moment}_ring1 76 417)
  probe(${moment}_ring2 137 417)
  probe(${moment}_ring3 198 417)
  probe(${moment}_frame 50 250)       # the window's left side
  probe(${moment}_puzzle_button 17.2 35)
endmacro()

begin_walk(photo_and_puzzle)
enter_workshop()
scoop_and_on_to_step_four()
act("tap ${STEP_NEXT}")      # step 5
act("wait 300")
act("tap 200 250")      # a bite out of the scoop
act("wait 300")
act("tap 165 400")      # and one out of the cone
act("wait 4200")        # the balloons are up around the ice cream
shot(photo-before)
act("tap 97.6 35")      # the photo button
act("alert 1")          # "OK"
act("wait 1000")
probe(after_photo_button 79.6 35)
probe(after_puzzle_button 17.2 35)
act("tap 35.2 35")      # the puzzle button
act("wait 2500")        # popped in and shuffled (15 moves of 75 ms)
shot(puzzle-level-1)
probe_puzzle(level1)
act("key back")
act("wait 300")
probe_puzzle(after_back)
act("tap 160 417")      # level 2
act("wait 3500")        # 30 moves
shot(puzzle-level-2)
probe_puzzle(level2)
act("tap 221 417")      # level 3
act("wait 5000")        # 50 moves
shot(puzzle-level-3)
probe_puzzle(level3)
act("tap 263.5 91.5")   # the close button on the window's top-right corner
act("wait 800")
shot(puzzle-closed)
probe_puzzle(closed)
act("tap 35.2 35")      # the puzzle again
act("wait 2500")
probe_puzzle(again)
run_walk(--edition amazon)

# The photo.
string(REGEX MATCH "PLATFORM: photo saved ([^\n]+)" saved "${walk_output}")
if(NOT saved)
  message(FATAL_ERROR "no photo was saved\n${walk_output}")
endif()
set(photo "${CMAKE_MATCH_1}")
get_filename_component(photo_folder "${photo}" DIRECTORY)
if(NOT photo_folder STREQUAL "${walk_dir}/photos")
  message(FATAL_ERROR "the photo went to ${photo_folder}, not into the --photos folder ${walk_dir}/photos")
endif()
if(NOT EXISTS "${photo}")
  message(FATAL_ERROR "the saved photo ${photo} does not exist")
endif()
file(READ "${photo}" signature LIMIT 4 HEX)
if(NOT signature STREQUAL "89504e47")
  message(FATAL_ERROR "the photo ${photo} is not a PNG (it starts with ${signature})")
endif()
set(success "PLATFORM: alert \"Success\" \"Image of your Ice Cream was saved to Photo library.\" buttons: \"OK\"")
string(FIND "${walk_output}" "${success}" success_at)
string(FIND "${walk_output}" "PLATFORM: photo saved" saved_at)
if(success_at LESS 0 OR success_at LESS saved_at)
  message(FATAL_ERROR "no \"Success\" alert after the photo was saved\n${walk_output}")
endif()

set(yellow "227;171;9")
set(purple "160;131;243")
set(ring "255;224;102")
set(frame "255;176;199")   # the puzzle window's pink
expect_near(after_photo_button "${purple}" 30 "the photo button did not come back after the photo")
expect_near(after_puzzle_button "${yellow}" 30 "the puzzle button did not come back after the photo")

# The puzzle.
foreach(moment level1 after_back level2 level3 again)
  expect_near(${moment}_frame "${frame}" 30 "no puzzle window at ${moment}")
  expect_unlike(${moment}_puzzle_button "${yellow}" "the workshop's puzzle button shows through the puzzle at ${moment}")
endforeach()
foreach(moment level1 after_back again)
  expect_near(${moment}_ring1 "${ring}" 40 "level 1 is not shown selected at ${moment}")
  expect_unlike(${moment}_ring2 "${ring}" "level 2 is shown selected at ${moment}")
  expect_unlike(${moment}_ring3 "${ring}" "level 3 is shown selected at ${moment}")
endforeach()
expect_near(level2_ring2 "${ring}" 40 "level 2 is not shown selected after pressing it")
expect_unlike(level2_ring1 "${ring}" "level 1 is still shown selected after pressing level 2")
expect_near(level3_ring3 "${ring}" 40 "level 3 is not shown selected after pressing it")
expect_unlike(level3_ring2 "${ring}" "level 2 is still shown selected after pressing level 3")
expect_unlike(closed_frame "${frame}" "the puzzle window is still there after closing it")
expect_near(closed_puzzle_button "${yellow}" 30 "the puzzle button is not back after closing the puzzle")
