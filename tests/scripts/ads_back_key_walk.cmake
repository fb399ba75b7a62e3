# The back key under a network's full-screen test ad ("play", the ads sandbox, against the kit
# with its house ads failing): with AdMob's test interstitial up in step four, the back key
# closes the ad as it would on a phone and reaches nothing below, so the child is still in
# step four (its catalogue's fourth place is empty; step three's holds the cookie).
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_back_key_walk)
against_kit("{\"zobrik_xp.php\": {\"status\": 500}}")
file(WRITE "${walk_dir}/sandbox.json" "{\"default\": {\"fill_rate\": 0}, \"admob\": {\"fill_rate\": 1}}")
act("wait 70000")
enter_workshop()
scoop_and_on_to_step_four()   # the first "step_4": refused by the first-show rule
probe(step_four 250 45)
act("tap ${STEP_BACK}")             # back to step 3
act("wait 800")
probe(step_three 250 45)
act("tap ${STEP_NEXT}")            # step 4 again: the test interstitial
act("wait 800")
probe(test_ad 20 300)
act("key back")
act("wait 800")
shot(back-key-under-test-ad)
probe(closed 20 300)
probe(after_back 250 45)
run_walk(--ads-sandbox "${walk_dir}/sandbox.json")

expect_unlike(step_four step_three "step four's catalogue differs from step three's")
expect_like(test_ad "56;33;115" "AdMob's test interstitial is on screen")
expect_unlike(closed "56;33;115" "the back key closes the test interstitial")
expect_like(after_back step_four "after the back key the child is still in step four")
if(NOT walk_output MATCHES "ADMOB ADS EVENT:    \\[status\\] => closed")
  message(FATAL_ERROR "the ad's close was not reported\n${walk_output}")
endif()
