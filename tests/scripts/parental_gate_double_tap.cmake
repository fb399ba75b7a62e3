# A quick double tap does not carry a child through the parental gate and the privacy alert.
# The privacy alert's "Yes" opens right where the gate's second answer button was, so a child
# who double taps that button, whenever it holds the sum, would open the page with a tap that
# was never aimed at the alert. Alerts ignore touches that begin within half a second of their
# opening; a tap made after that still answers them.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# The gate's second answer button spans about (40..280, 250..289) and the privacy alert's
# "Yes" about (164..280, 257..297) (canvas points): this spot lies on both.
set(spot "220 272")
macro(open_gate label)
  begin_walk(gate_double_tap_${label})
  act("wait 600")
  act("tap 160 357")      # the privacy button, which opens the gate
  act("wait 600")
endmacro()
macro(run_gate)
  run_walk(--edition amazon --set parental_gate=true)
endmacro()
set(confirm_line
    "PLATFORM: alert \"Confirm\" \"Would you like to visit our Privacy Policy webpage?\" buttons: \"No\", \"Yes\"")
function(expect_page_opened expected how)
  string(FIND "${walk_output}" "PLATFORM: openURL" opened_at)
  if(expected AND opened_at EQUAL -1)
    message(FATAL_ERROR "no page opened after ${how}\n${walk_output}")
  elseif(NOT expected AND NOT opened_at EQUAL -1)
    message(FATAL_ERROR "a page opened after ${how}\n${walk_output}")
  endif()
endfunction()
function(expect_confirm expected how)
  string(FIND "${walk_output}" "${confirm_line}" confirm_at)
  if(expected AND confirm_at EQUAL -1)
    message(FATAL_ERROR "no privacy alert after ${how}\n${walk_output}")
  elseif(NOT expected AND NOT confirm_at EQUAL -1)
    message(FATAL_ERROR "the privacy alert came after ${how}\n${walk_output}")
  endif()
endfunction()

# The question this seed asks; the walk needs its sum on the second button, the one the
# privacy alert's "Yes" covers.
open_gate(question)
run_gate()
string(REGEX MATCH "\"([0-9]+) \\+ ([0-9]+) = \\?\" buttons: \"([0-9]+)\", \"([0-9]+)\"" question "${walk_output}")
if(NOT question)
  message(FATAL_ERROR "the privacy button did not open the gate\n${walk_output}")
endif()
math(EXPR sum "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
if(NOT CMAKE_MATCH_4 EQUAL sum)
  message(FATAL_ERROR "this seed puts the sum of ${question} on the first button; the walk needs a "
                      "question whose sum is on the second")
endif()

# Two taps 120 ms apart on the spot: the first answers the gate, the second falls in the
# privacy alert's first half second and does nothing.
open_gate(twice)
act("tap ${spot}")
act("wait 120")
act("tap ${spot}")
act("wait 1000")
shot(after-double-tap)
run_gate()
expect_confirm(ON "the right answer")
expect_page_opened(OFF "a double tap 120 ms apart")

# A deliberate tap, 600 ms after the privacy alert opened, still answers it.
open_gate(deliberate)
act("tap ${spot}")
act("wait 600")
act("tap ${spot}")
act("wait 300")
run_gate()
expect_confirm(ON "the right answer")
expect_page_opened(ON "a deliberate \"Yes\" 600 ms after the privacy alert opened")

# A tap on the gate itself 120 ms after it opened answers nothing: no privacy alert.
begin_walk(gate_double_tap_early)
act("wait 600")
act("tap 160 357")
act("wait 120")
act("tap ${spot}")
act("wait 1000")
run_gate()
expect_confirm(OFF "a tap 120 ms after the gate opened")
string(REGEX MATCH "PLATFORM: alert \"Adult Verification\"" asked "${walk_output}")
if(NOT asked)
  message(FATAL_ERROR "the privacy button did not open the gate\n${walk_output}")
endif()
