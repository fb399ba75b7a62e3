# The "play" edition against the maker-server kit and the ads sandbox: the workshop's first
# "step_4" request is refused by the first-show rule, a later one (over 60 s after the start)
# shows AdMob's test interstitial, a tap closes it, and the next preload is set for 5 s later.
# The networks before AdMob in the road map find no fill, so that AdMob serves.
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_interstitial_walk)
# Against the kit, whose house ads would otherwise come first: they answer 500 for this walk.
against_kit("{\"zobrik_xp.php\": {\"status\": 500}}")
file(WRITE "${walk_dir}/sandbox.json" "{\"default\": {\"fill_rate\": 0}, \"admob\": {\"fill_rate\": 1}}")
act("wait 70000")
enter_workshop()
scoop_and_on_to_step_four()   # the first "step_4": refused
probe(first_request 20 300)
act("tap ${STEP_BACK}")             # back to step 3
act("wait 800")
act("tap ${STEP_NEXT}")            # step 4 again: shown
act("wait 800")
shot(walk-step-4-test-ad)
probe(test_ad 20 300)
act("tap 160 300")            # a tap anywhere closes it
act("wait 800")
probe(closed 20 300)
act("wait 6000")              # the banner's return and the next preload
run_walk(--ads-sandbox "${walk_dir}/sandbox.json")

expect_like(test_ad "56;33;115" "AdMob's test interstitial is on screen")
expect_unlike(first_request "56;33;115" "the first request is refused by the first-show rule")
expect_unlike(closed "56;33;115" "a tap closes the test interstitial")
foreach(line
    "Should show \\(interstitial\\): false"
    "LIB_ADS_ADMOB \\([0-9]+\\): show_interstitial"
    "ADMOB ADS EVENT:    \\[status\\] => opened"
    "ADMOB ADS EVENT:    \\[status\\] => closed"
    "setting preload timer for: interstitial in 5 sec")
  if(NOT walk_output MATCHES "${line}")
    message(FATAL_ERROR "the debug log lacks \"${line}\"\n${walk_output}")
  endif()
endforeach()

# After the close, by the log's clock, the next preload starts 5 s later. (The banner's return
# 1 s after a close is walked on "itunes", ads_itunes_interstitial_walk: the "play" document has
# no banner hooks, so its road map has no banner to bring back.)
string(REGEX MATCH "LIB_ADS_V2 \\(([0-9]+)\\): setting preload timer for: interstitial in 5 sec" found "${walk_output}")
set(closed_at "${CMAKE_MATCH_1}")
math(EXPR preload_at "${closed_at} + 5")
foreach(line
    "removing adunit type due to no hooks: banner"
    "LIB_ADS_V2 \\(${preload_at}\\): preload_timer fired for: interstitial after 5 sec")
  if(NOT walk_output MATCHES "${line}")
    message(FATAL_ERROR "after the close at ${closed_at} the debug log lacks \"${line}\"\n${walk_output}")
  endif()
endforeach()
file(READ "${walk_dir}/kit.log" kit_log)
if(NOT kit_log MATCHES "\"path\":\"ads/get_settings_v3.php\"")
  message(FATAL_ERROR "the manager never asked the kit for its settings\n${kit_log}")
endif()
