# Entering the workshop: the waffle cone stands on the table from the first frame of the
# scene, and the four step-1 group icons pop in one after another, 100 ms apart. Four
# screenshots follow the pop-in; pixel probes check which icons have grown at each moment.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# Each icon is probed off its centre, where a grown icon shows its picture and a tiny one
# leaves the white face of its button.
macro(probe_icons moment)
  probe(cone_${moment} 160 400)
  probe(icon1_${moment} 70 35)
  probe(icon2_${moment} 130 30)
  probe(icon3_${moment} 190 37)
  probe(icon4_${moment} 250 55)
endmacro()

begin_walk(workshop_entering)
act("wait 600")
act("tap ${MENU_PLAY}")      # start; the menu's bounce and the cross-fade take about half a second
act("wait 550")         # just after the scene is entered
shot(workshop-entering-1)
probe_icons(a)
act("wait 150")         # the first icon has grown, the third and fourth have not started
shot(workshop-entering-2)
probe_icons(b)
act("wait 150")         # three icons up, the fourth just starting
shot(workshop-entering-3)
probe_icons(c)
act("wait 650")         # all settled
shot(workshop-entering-4)
probe_icons(d)
run_walk(--edition play)

string(REGEX MATCHALL "screen_name : game" entries "${walk_output}")
list(LENGTH entries count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the workshop was entered ${count} times, not once\n${walk_output}")
endif()

# The waffle cone (its orange waffle) is there from the start and stays.
expect_near(cone_a "210;152;72" 25 "no waffle cone on the table when the workshop opens")
expect_like(cone_d cone_a "the waffle cone changed while the icons popped in")

foreach(k 1 2 3 4)
  expect_unlike(icon${k}_d icon${k}_a "icon ${k} was already grown on entering, or never grew")
endforeach()
expect_like(icon1_b icon1_d "the first icon has not grown 150 ms after entering")
expect_like(icon3_b icon3_a "the third icon grew before its 200 ms delay")
expect_like(icon4_b icon4_a "the fourth icon grew before its 300 ms delay")
expect_unlike(icon2_c icon2_a "the second icon has not grown 300 ms after entering")
expect_unlike(icon3_c icon3_a "the third icon has not grown 300 ms after entering")
expect_like(icon4_c icon4_a "the fourth icon was grown 300 ms after entering")
