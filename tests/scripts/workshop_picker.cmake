# An open picker takes every touch on its panel: with a sauce chosen in step 3 (and a toy in
# step 4), opening the group's picker again and tapping the panel between its slots puts
# nothing on the ice cream behind it. Only the picker's own buttons act.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# Points of the panel between the slots (the slots span x 32-152 and 168-288, y 175-295 and
# 325-445), over the scoop and over the wall behind it.
macro(probe_behind_panel moment)
  probe(${moment}_gap_top 160 200)
  probe(${moment}_gap_scoop 160 262)
  probe(${moment}_gap_rows 160 310)
endmacro()
macro(tap_panel_gaps)
  act("tap 160 200")
  act("wait 300")
  act("tap 160 262")
  act("wait 300")
  act("tap 160 310")
  act("wait 300")
endmacro()

begin_walk(workshop_picker)
enter_workshop()
act("tap ${STEP_NEXT}")      # the first waffle cone; step 2
act("wait 800")
act("tap ${PICKER_FIRST_GROUP}")        # "balls_one"
act("wait 600")
act("tap ${PICKER_FIRST_ITEM}")       # "ball_one_1"
act("wait 500")
act("tap ${STEP_NEXT}")      # step 3
act("wait 800")
act("tap ${PICKER_FIRST_GROUP}")        # the group "sauce"
act("wait 600")
act("tap ${PICKER_FIRST_ITEM}")       # "sauce_1": chosen, waiting for a tap on the scoop
act("wait 500")
probe_behind_panel(sauce_before)
probe(sauce_before_close 287 144)
act("tap ${PICKER_FIRST_GROUP}")        # the sauce picker again
act("wait 600")
probe(sauce_open_close 287 144)   # the open picker's close button
tap_panel_gaps()
act("tap 297 159")      # its close button
act("wait 600")
shot(workshop-picker-sauce-after)
probe_behind_panel(sauce_after)
act("tap ${STEP_NEXT}")      # step 4
act("wait 800")
act("tap ${PICKER_FIRST_GROUP}")        # the first group of toys
act("wait 600")
act("tap ${PICKER_FIRST_ITEM}")       # its first toy: chosen, waiting for a tap on the table
act("wait 500")
probe_behind_panel(toy_before)
probe(toy_before_close 287 144)
act("tap ${PICKER_FIRST_GROUP}")        # the toys' picker again
act("wait 600")
probe(toy_open_close 287 144)
tap_panel_gaps()
act("tap 297 159")
act("wait 600")
shot(workshop-picker-toy-after)
probe_behind_panel(toy_after)
run_walk(--edition play)

foreach(kind sauce toy)
  # The picker was open when its panel was tapped (else the walk proves nothing): its red close
  # button stood where the workshop's wall shows before and after.
  expect_unlike(${kind}_open_close ${kind}_before_close "the ${kind} picker did not open")
  foreach(point gap_top gap_scoop gap_rows)
    expect_like(${kind}_after_${point} ${kind}_before_${point}
                "a tap on the open picker's panel put a ${kind} down behind it at ${point}")
  endforeach()
endforeach()
