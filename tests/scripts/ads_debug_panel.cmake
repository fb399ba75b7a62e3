# A debug run of the "play" edition: the key d opens the ads debug panel over the menu, a tap on
# its "Interstitial BAD HOOK" button reaches the manager, and the key d closes it again.
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_debug_panel)
act("wait 6000")
probe(closed 120 12)
act("key d")
act("wait 100")
shot(walk-ads-debug-panel)
probe(open 120 12)
# The panel is shrunk to fit 480 points (by 0.91, its first row at 19): row 85 sits at 96.
act("tap 160 96")
act("wait 100")
act("key d")
act("wait 100")
probe(again 120 12)
run_walk(--edition play --set advertising_id_delay_ms=never)

expect_like(open "238;238;242" "the panel's first button at the top")
expect_unlike(closed "238;238;242" "no panel before the key")
expect_unlike(again "238;238;242" "the key closes it")
if(NOT walk_output MATCHES "show_interstitial\\(\\) - bad hook name: i_am_a_bad_hook_name")
  message(FATAL_ERROR "the tap did not reach the manager\n${walk_output}")
endif()
