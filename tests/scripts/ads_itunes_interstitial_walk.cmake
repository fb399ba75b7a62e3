# The "itunes" edition against the maker-server kit, whose house ads fail for the run, with the
# ads sandbox: the first "step_4" request is refused by the first-show rule, a later one shows
# AdMob's test interstitial with the app's sound paused at volume 0.0001, and a tap closes it.
# One second later the sound is back at volume 1 and the banner timer brings AdMob's banner
# back along the top edge; five seconds after the close the next interstitial preload starts.
# Step five hides the banner; the home button, no hook name of the document, brings it back.
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_itunes_interstitial_walk)
file(WRITE "${walk_dir}/faults.json" "{\"zobrik_xp.php\": {\"status\": 500}}")
act("wait 70000")
probe(banner_before 48 25)
enter_workshop()
# On to step four; the "itunes" layout keeps the catalogue 50 points lower, below the banner.
act("tap ${STEP_NEXT}")            # step 2
act("wait 800")
act("tap 70 95")              # the group "balls_one"
act("wait 600")
act("tap 92 240")             # "ball_one_1"
act("wait 500")
act("tap ${STEP_NEXT}")            # step 3
act("wait 800")
act("tap ${STEP_NEXT}")            # step 4: the first "step_4", refused
act("wait 800")
act("tap ${STEP_BACK}")             # back to step 3
act("wait 800")
act("tap ${STEP_NEXT}")            # step 4 again: shown
act("wait 800")
shot(itunes-step-4-test-ad)
probe(test_ad 20 300)
act("tap 160 300")            # a tap anywhere closes it
act("wait 500")
probe(banner_gone 48 25)
act("wait 2500")
shot(itunes-banner-back)
probe(banner_back 48 25)
act("wait 3000")
act("tap ${STEP_NEXT}")            # step 5: the banner goes
act("wait 2000")
probe(banner_step_five 48 25)
act("tap 285 35")             # home: "home_button" is no hook name, so the banner comes instead
act("wait 2500")
shot(itunes-menu-after-home)
probe(banner_menu 48 25)

file(WRITE "${walk_dir}/walk.txt" "${walk}quit\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "KIT_FAULTS=${walk_dir}/faults.json"
          bash "${SCRIPTS}/../../tools/maker-server/with-kit.sh" "${KIT}" "${walk_dir}/kit.log"
          "${FROSTELLA}" --headless --debug --edition itunes --server __KIT__ --ca-file "${KIT_CA}"
          --documents "${walk_dir}/documents" --photos "${walk_dir}/photos" --now 1766498400 --seed 7
          --script "${walk_dir}/walk.txt"
  RESULT_VARIABLE status OUTPUT_VARIABLE walk_output ERROR_VARIABLE errors TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "frostella exited with ${status}\n${walk_output}\n${errors}")
endif()
file(WRITE "${walk_dir}/output.txt" "${walk_output}")
file(READ "${walk_dir}/kit.log" kit_log)
if(NOT kit_log MATCHES "\"path\":\"ads/get_settings_v3.php\"")
  message(FATAL_ERROR "the manager never asked the kit for its settings\n${kit_log}")
endif()

string(REGEX MATCHALL "pixel [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+" answers "${walk_output}")
foreach(name answer IN ZIP_LISTS walk_probes answers)
  string(REGEX REPLACE "^pixel [0-9]+ [0-9]+ ([0-9]+) ([0-9]+) ([0-9]+)$" "\\1;\\2;\\3" rgb "${answer}")
  set(px_${name} "${rgb}")
endforeach()
expect_like(test_ad "56;33;115" "AdMob's test interstitial is on screen")
expect_unlike(banner_gone "20;20;26" "the banner stays away while the ad closes")
expect_like(banner_back "20;20;26" "AdMob's banner is back along the top edge")
expect_unlike(banner_step_five "20;20;26" "step five hides the banner")
expect_like(banner_menu "20;20;26" "the home button brings the banner back")

foreach(line
    "initial show is false, dont allow ad"
    "LIB_ADS_ADMOB \\([0-9]+\\): show_interstitial"
    "on_ios_ads_event false\n[^\n]*on_ios_ads_event - volume set to: 0.0001"
    "ADMOB ADS EVENT:    \\[status\\] => closed"
    "show_interstitial\\(\\) - bad hook name: home_button\nLIB_ADS_ADMOB \\([0-9]+\\): load_banner")
  if(NOT walk_output MATCHES "${line}")
    message(FATAL_ERROR "the debug log lacks \"${line}\"\n${walk_output}")
  endif()
endforeach()

# The seconds of the log lines, from the close on.
function(second_of out pattern why)
  if(NOT walk_output MATCHES "LIB_ADS_V2 \\(([0-9]+)\\): ${pattern}")
    message(FATAL_ERROR "${why}\n${walk_output}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
second_of(closed "setting preload timer for: banner in 1 sec\nLIB_ADS_V2 \\([0-9]+\\): setting preload timer for: interstitial in 5 sec"
          "the close set no banner and interstitial timers")
second_of(banner "preload_timer fired for: banner after 1 sec\nLIB_ADS_ADMOB \\([0-9]+\\): load_banner"
          "the banner timer did not bring AdMob's banner back")
second_of(sound "on_ios_ads_event - volume set to: 1" "the sound never came back")
second_of(preload "preload_timer fired for: interstitial after 5 sec\nLIB_ADS_V2 \\([0-9]+\\): set interstitial preload counter: 1"
          "the next preload never started")
math(EXPR banner_after "${banner} - ${closed}")
math(EXPR sound_after "${sound} - ${closed}")
math(EXPR preload_after "${preload} - ${closed}")
if(NOT banner_after EQUAL 1 OR NOT sound_after EQUAL 1 OR NOT preload_after EQUAL 5)
  message(FATAL_ERROR "after the close at ${closed}: banner ${banner_after} s, sound ${sound_after} s, "
                      "preload ${preload_after} s (expected 1, 1 and 5)")
endif()
