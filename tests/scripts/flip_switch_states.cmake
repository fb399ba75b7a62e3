# The workshop's flip switch says "mirror" and shows its state at a glance: two halves face
# each other across a dashed line; off it is grape with the left half solid and the right one
# only a dashed ghost, on it is strawberry with the halves the other way round (the picture
# mirrored). The switch stands with its top-left corner at (140, 417); pushed in (on) it sits
# 3 points lower.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

macro(probe_switch state)
  probe(${state}_body 150 460)
  # Inside each half, 8 points either side of the mirror line, level with the halves' middle
  # (443.5 off, 446.5 on).
  probe(${state}_left_half 152 ${${state}_middle_y})
  probe(${state}_right_half 168 ${${state}_middle_y})
endmacro()
set(off_middle_y 443.5)
set(on_middle_y 446.5)

begin_walk(flip_switch_states)
enter_workshop()
scoop_and_on_to_step_four()
probe_switch(off)
act("tap 160 445")      # the flip switch on
act("wait 600")
probe_switch(on)
run_walk(--edition play)

set(white "255;255;255")
expect_unlike(on_body off_body "the flip switch has the same colour on and off")
expect_near(off_left_half "${white}" 20 "off, the left half is not the solid one")
expect_unlike(off_right_half "${white}" "off, the right half is not the ghost")
expect_near(on_right_half "${white}" 20 "on, the right half is not the solid one")
expect_unlike(on_left_half "${white}" "on, the left half is not the ghost")
