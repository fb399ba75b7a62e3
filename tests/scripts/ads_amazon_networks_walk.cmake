# The "amazon" edition with its built-in ads document and the ads sandbox: its provider
# libraries are loaded and started in the road map's order, AdColony (the first interstitial
# hook) starts, reports its start and loads first, and the second "step_4" shows AdColony's
# test interstitial; a tap closes it. This build's "amazon" edition is the ads-free one, so
# the run turns the ads variant on with --set (ads shown, the provider mode, the ads app's id
# that the built-in document names).
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_amazon_networks_walk)
act("wait 70000")
enter_workshop()
scoop_and_on_to_step_four()   # the first "step_4": refused
act("tap ${STEP_BACK}")             # back to step 3
act("wait 800")
act("tap ${STEP_NEXT}")            # step 4 again: shown
act("wait 800")
shot(walk-amazon-adcolony-interstitial)
probe(test_ad 20 300)
act("tap 160 300")            # a tap anywhere closes it
act("wait 800")
probe(closed 20 300)
run_walk(--edition amazon --set showAds=true --set ads_provider_mode=config --set more_games_app_id=frostella)

expect_like(test_ad "56;33;115" "AdColony's test interstitial is on screen")
expect_unlike(closed "56;33;115" "a tap closes it")

string(REGEX MATCHALL "loaded provider library: lib_ads\\.lib_ads_[a-z]+" libraries "${walk_output}")
if(NOT libraries STREQUAL
   "loaded provider library: lib_ads.lib_ads_adcolony;loaded provider library: lib_ads.lib_ads_zobrik;loaded provider library: lib_ads.lib_ads_applovin;loaded provider library: lib_ads.lib_ads_admob")
  message(FATAL_ERROR "the provider libraries were loaded as ${libraries}\n${walk_output}")
endif()
string(REGEX MATCH "CAP for [a-z]+" first_cap "${walk_output}")
if(NOT first_cap STREQUAL "CAP for adcolony")
  message(FATAL_ERROR "the first hook asked was ${first_cap}\n${walk_output}")
endif()
foreach(line
    "ADCOLONY ADS EVENT:    \\[status\\] => success"
    "LIB_ADS_ADCOLONY \\([0-9]+\\): load_interstitial"
    "ADCOLONY ADS EVENT:    \\[status\\] => loaded"
    "Should show \\(interstitial\\): false"
    "LIB_ADS_ADCOLONY \\([0-9]+\\): show_interstitial"
    "ADCOLONY ADS EVENT:    \\[status\\] => opened"
    "ADCOLONY ADS EVENT:    \\[status\\] => closed"
    "setting preload timer for: interstitial in 5 sec")
  if(NOT walk_output MATCHES "${line}")
    message(FATAL_ERROR "the debug log lacks \"${line}\"\n${walk_output}")
  endif()
endforeach()
