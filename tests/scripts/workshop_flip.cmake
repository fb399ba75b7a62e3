# Mirroring in step 4. "candy_stick_5" is a mirrored entry: its picker icon and a stick put
# down with the flip toggle off show the lollipop's head to the left of the stick; with the
# toggle on the two mirrorings cancel and the stick stands as drawn, head to the right (the
# very same pixels, mirrored). "candy_stick_6" is not mirrored, so the toggle mirrors it.
# The sticks hang from their bottom-left corner, which is where the finger touches.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# A lollipop's green head lies 25 to 40 points right of its touch point and about 43 above
# it when the stick stands as drawn, as far to the left when it is mirrored.
set(off_x 60)
set(off_y 250)
set(on_x 230)
set(on_y 200)
math(EXPR off_head_y "${off_y} - 43")
math(EXPR on_head_y "${on_y} - 43")
macro(probe_head name x y)
  math(EXPR near_left "${x} - 25")
  math(EXPR far_left "${x} - 40")
  math(EXPR near_right "${x} + 25")
  math(EXPR far_right "${x} + 40")
  probe(${name}_left_near ${near_left} ${y})
  probe(${name}_left_far ${far_left} ${y})
  probe(${name}_right_near ${near_right} ${y})
  probe(${name}_right_far ${far_right} ${y})
endmacro()
macro(open_candy_sticks_page_two)
  act("tap ${PICKER_FIRST_GROUP}")      # the group "candy_sticks"
  act("wait 600")
  act("tap 296 290")    # the next page: candy sticks 5 to 8
  act("wait 600")
endmacro()

begin_walk(workshop_flip)
enter_workshop()
scoop_and_on_to_step_four()
probe_head(empty_off ${off_x} ${off_head_y})
probe_head(empty_on ${on_x} ${on_head_y})
open_candy_sticks_page_two()
shot(workshop-flip-picker-page-2)
probe(icon_left 77 200)
probe(icon_right 107 200)
act("tap ${PICKER_FIRST_ITEM}")       # "candy_stick_5"
act("wait 500")
act("tap ${off_x} ${off_y}")
act("wait 300")
act("tap 160 445")      # the flip toggle on
act("wait 300")
act("tap ${on_x} ${on_y}")
act("wait 300")
shot(workshop-flip-candy-stick-5)
probe_head(off ${off_x} ${off_head_y})
probe_head(on ${on_x} ${on_head_y})
open_candy_sticks_page_two()
act("tap ${PICKER_SECOND_ITEM}")      # "candy_stick_6", the toggle still on
act("wait 500")
act("tap 130 170")
act("wait 300")
shot(workshop-flip-candy-stick-6)
probe(plain_left 100 114)
probe(plain_right 160 114)
probe(plain_left_low 100 134)
run_walk(--edition play)

set(green "109;208;176")    # the lollipop's head
set(purple "195;172;255")   # the rock candy of candy_stick_6
expect_near(icon_left "${green}" 30 "the picker icon of candy_stick_5 is not mirrored (no head top left)")
expect_unlike(icon_right "${green}" "the picker icon of candy_stick_5 shows its head top right")

foreach(side off on)
  foreach(point left_near left_far right_near right_far)
    expect_unlike(empty_${side}_${point} "${green}" "the background is lollipop-green where a stick will go")
  endforeach()
endforeach()
# Toggle off: the entry's own mirroring, head to the left.
expect_near(off_left_near "${green}" 30 "candy_stick_5 with the toggle off is not mirrored")
expect_near(off_left_far "${green}" 30 "candy_stick_5 with the toggle off is not mirrored")
expect_like(off_right_near empty_off_right_near "candy_stick_5 with the toggle off shows on the right")
expect_like(off_right_far empty_off_right_far "candy_stick_5 with the toggle off shows on the right")
# Toggle on: shown as drawn, head to the right, the mirror image of the other.
expect_near(on_right_near "${green}" 30 "candy_stick_5 with the toggle on is mirrored")
expect_near(on_right_far "${green}" 30 "candy_stick_5 with the toggle on is mirrored")
expect_like(on_left_near empty_on_left_near "candy_stick_5 with the toggle on shows on the left")
expect_like(on_left_far empty_on_left_far "candy_stick_5 with the toggle on shows on the left")
expect_like(on_right_near off_left_near "the two sticks are not mirror images")
expect_like(on_right_far off_left_far "the two sticks are not mirror images")
# candy_stick_6 is drawn head to the right; the toggle turns it to the left.
expect_near(plain_left "${purple}" 30 "candy_stick_6 with the toggle on is not mirrored")
expect_near(plain_left_low "${purple}" 30 "candy_stick_6 with the toggle on is not mirrored")
expect_unlike(plain_right "${purple}" "candy_stick_6 with the toggle on shows its head to the right")
