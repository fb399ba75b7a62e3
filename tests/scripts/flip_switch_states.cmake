# The workshop's flip switch shows its state at a glance: off it is grape with its arrow
# pointing right, on it is strawberry with its arrow pointing left. The switch stands with
# its top-left corner at (140, 417); pushed in (on) it sits 3 points lower.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

macro(probe_switch state)
  probe(${state}_body 150 452)
  # Just right and just left of the mirror line, 6 points above the switch's middle (443.5
  # off, 446.5 on): inside the arrow's head, above its shaft.
  probe(${state}_right_of_line 161.5 ${${state}_head_y})
  probe(${state}_left_of_line 158.5 ${${state}_head_y})
endmacro()
set(off_head_y 437.5)
set(on_head_y 440.5)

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
expect_near(off_right_of_line "${white}" 20 "off, the switch's arrow does not point right")
expect_unlike(off_left_of_line "${white}" "off, the switch's arrow does not point right")
expect_near(on_left_of_line "${white}" 20 "on, the switch's arrow does not point left")
expect_unlike(on_right_of_line "${white}" "on, the switch's arrow does not point left")
