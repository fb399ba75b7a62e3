# A photo taken while the white flash of the one before is still fading is as clear as the
# first: the running flash ends before the next capture. Two photos of the same ice cream,
# the second 100 ms into the first one's 800 ms flash, show the same colours at points the
# balloons do not reach.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

begin_walk(photo_flash)
enter_workshop()
scoop_and_on_to_step_four()
act("tap ${STEP_NEXT}")      # step 5
act("wait 4500")        # the balloons are up around the ice cream
act("tap 97.6 35")      # the photo button
act("alert 1")          # "OK"
act("wait 100")
act("tap 97.6 35")      # again, while the first flash is still bright
act("alert 1")
act("wait 1000")
run_walk(--edition amazon)

string(REGEX MATCHALL "PLATFORM: photo saved [^\n]+" saved "${walk_output}")
list(LENGTH saved count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two photos, ${count} saved\n${walk_output}")
endif()
list(TRANSFORM saved REPLACE "^PLATFORM: photo saved " "")
list(GET saved 0 first)
list(GET saved 1 second)

# Device pixels of the 640 x 960 screen: a green stripe of the awning, the wall below it, the
# table's front edge at two places. (The logo lies in front of any flash.)
read_picture("${first}" first_awning 40 40 first_wall 200 100 first_table_left 40 935 first_table 300 940)
read_picture("${second}" second_awning 40 40 second_wall 200 100 second_table_left 40 935 second_table 300 940)
foreach(point awning wall table_left table)
  expect_like(second_${point} first_${point} "the second photo is washed out at the ${point}")
endforeach()
