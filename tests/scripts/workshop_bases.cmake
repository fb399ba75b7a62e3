# Bases and scoops: "plate_2" chosen after the first waffle cone replaces it, and the scoop put
# on the plate is centred at y 330 (the plate's stick height), not at the fixed items' 380 nor
# anywhere higher; two presses of back take the scoop and then the step away, and a scoop on
# "cup_2" sits at y 300. Probes down the middle line x = 160 find the scoop's top edge and its
# colour; every "before" probe is taken at the same point before the scoop is chosen.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# Points of the middle line: above the scoop, just inside its top, its centre, below it.
macro(probe_plate_line moment)
  probe(${moment}_above 160 272)
  probe(${moment}_top 160 285)
  probe(${moment}_centre 160 330)
  probe(${moment}_below 160 386)
endmacro()
macro(probe_cup_line moment)
  probe(${moment}_above 160 242)
  probe(${moment}_top 160 255)
  probe(${moment}_centre 160 300)
endmacro()
macro(choose_first_scoop)
  act("tap ${PICKER_FIRST_GROUP}")      # the group "balls_one"
  act("wait 600")
  act("tap ${PICKER_FIRST_ITEM}")     # its first slot, "ball_one_1"
  act("wait 500")
endmacro()

begin_walk(workshop_bases)
act("wait 600")
act("tap ${MENU_PLAY}")
act("wait 1300")
probe(cone_rim 160 300)
act("tap 190 45")       # the group "plates"
act("wait 600")
act("tap ${PICKER_SECOND_ITEM}")      # its second slot, "plate_2"
act("wait 500")
shot(workshop-bases-plate)
probe(plate_rim 160 300)
probe_plate_line(plate)
act("tap ${STEP_NEXT}")      # next: step 2
act("wait 800")
choose_first_scoop()
shot(workshop-bases-plate-scoop)
probe_plate_line(scoop)
act("tap ${STEP_BACK}")       # back takes the scoop away
act("wait 300")
probe(undone_centre 160 330)
act("tap ${STEP_BACK}")       # back again returns to step 1, keeping the plate
act("wait 800")
probe(step1_centre 160 330)
act("tap 130 45")       # the group "cups"
act("wait 600")
act("tap ${PICKER_SECOND_ITEM}")      # its second slot, "cup_2"
act("wait 500")
probe_cup_line(cup)
act("tap ${STEP_NEXT}")
act("wait 800")
choose_first_scoop()
shot(workshop-bases-cup-scoop)
probe_cup_line(cupscoop)
run_walk(--edition play)

set(pink "240;122;158")   # the scoop "ball_one_1"
expect_unlike(plate_rim cone_rim "the waffle cone is still there after choosing the plate")

expect_like(scoop_above plate_above "the scoop on the plate reaches above its place (centred higher than 330)")
expect_unlike(scoop_top plate_top "the scoop on the plate does not reach up to y 285 (centred lower than 330)")
expect_near(scoop_top "${pink}" 30 "the scoop's colour is not just inside its top edge")
expect_near(scoop_centre "${pink}" 30 "the scoop's colour is not at (160, 330)")
expect_like(scoop_below plate_below "the scoop on the plate reaches below its place")

expect_like(undone_centre plate_centre "back in step 2 did not take the scoop away")
expect_like(step1_centre plate_centre "the second back took the plate away as well")

expect_like(cupscoop_above cup_above "the scoop on cup_2 reaches above its place (centred higher than 300)")
expect_unlike(cupscoop_top cup_top "the scoop on cup_2 does not reach up to y 255 (centred lower than 300)")
expect_near(cupscoop_top "${pink}" 30 "the scoop's colour is not just inside its top edge on cup_2")
expect_near(cupscoop_centre "${pink}" 30 "the scoop's colour is not at (160, 300) on cup_2")
