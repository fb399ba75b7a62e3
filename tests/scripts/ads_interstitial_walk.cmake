# The "play" edition with its built-in ads document and the ads sandbox: the workshop's first
# "step_4" request is refused by the first-show rule, a later one (over 60 s after the start)
# shows AdMob's test interstitial, a tap closes it, and the next preload is set for 5 s later.
# The networks before AdMob in the road map find no fill, so that AdMob serves.
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_interstitial_walk)
file(WRITE "${walk_dir}/sandbox.json" "{\"default\": {\"fill_rate\": 0}, \"admob\": {\"fill_rate\": 1}}")
act("wait 70000")
enter_workshop()
scoop_and_on_to_step_four()   # the first "step_4": refused
probe(first_request 20 300)
act("tap 35 445")             # back to step 3
act("wait 800")
act("tap 285 445")            # step 4 again: shown
act("wait 800")
shot(walk-step-4-test-ad)
probe(test_ad 20 300)
act("tap 160 300")            # a tap anywhere closes it
act("wait 800")
probe(closed 20 300)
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
