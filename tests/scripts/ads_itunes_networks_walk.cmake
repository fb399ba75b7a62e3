# The "itunes" edition with its built-in ads document and the ads sandbox, where AdMob's and
# AppLovin's interstitials find no fill: the interstitial road map is walked in its order (the
# house ads' stand-in, AdMob, the house ads again, AppLovin, Unity Ads) until Unity Ads' bridge
# loads its skippable video, which the second "step_4" shows as a test interstitial video;
# its close button ends it as "closed". AdMob's banner stays along the top edge meanwhile.
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_itunes_networks_walk)
file(WRITE "${walk_dir}/sandbox.json"
  "{\"admob\": {\"interstitial\": {\"fill_rate\": 0}}, \"applovin\": {\"interstitial\": {\"fill_rate\": 0}}}")
act("wait 70000")
act("wait 600")
act("tap ${MENU_PLAY}")      # the start button
act("wait 1300")
act("tap ${STEP_NEXT}")      # step 2
act("wait 800")
act("tap 70 95")        # the group "balls_one", below the banner band
act("wait 600")
act("tap 92 235")       # "ball_one_1"
act("wait 500")
act("tap ${STEP_NEXT}")      # step 3
act("wait 800")
act("tap ${STEP_NEXT}")      # step 4: refused by the first-show rule
act("wait 800")
act("tap ${STEP_BACK}")       # back to step 3
act("wait 800")
act("tap ${STEP_NEXT}")      # step 4 again: shown
act("wait 1500")
shot(walk-itunes-unityads-video)
probe(video 20 300)
act("tap 296 24")       # the video's close button
act("wait 800")
probe(closed 20 300)
run_walk(--edition itunes --ads-sandbox "${walk_dir}/sandbox.json")

expect_like(video "18;18;24" "Unity Ads' test video is on screen")
expect_unlike(closed "18;18;24" "its close button ends it")

# The interstitial road map in its order, up to the network that loads.
string(REGEX MATCHALL "CAP for [a-z]+" caps "${walk_output}")
list(SUBLIST caps 0 5 first_walk)
if(NOT first_walk STREQUAL "CAP for zobrik;CAP for admob;CAP for zobrik;CAP for applovin;CAP for unityads")
  message(FATAL_ERROR "the road map was walked as ${caps}\n${walk_output}")
endif()
foreach(line
    "LIB_ADS_ADMOB \\([0-9]+\\): load_interstitial"
    "ADMOB ADS EVENT:    \\[status\\] => noads"
    "LIB_ADS_APPLOVIN \\([0-9]+\\): load_interstitial"
    "APPLOVIN ADS EVENT:    \\[status\\] => noads"
    "LIB_ADS_UNITYADS \\([0-9]+\\): load_video"
    "Should show \\(interstitial\\): true"
    "LIB_ADS_UNITYADS \\([0-9]+\\): show_video"
    "UNITY ADS EVENT:    \\[status\\] => displayed"
    "UNITY ADS EVENT:    \\[status\\] => finished"
    "setting preload timer for: interstitial in 5 sec")
  if(NOT walk_output MATCHES "${line}")
    message(FATAL_ERROR "the debug log lacks \"${line}\"\n${walk_output}")
  endif()
endforeach()
