# The "itunes" edition with its built-in ads document and the ads sandbox: the banner's warm-up
# loads AdMob's banner, which the sandbox shows at the top edge as a marked test banner.
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(ads_banner_walk)
act("wait 3000")
probe(before 48 25)
act("wait 9000")
shot(walk-itunes-test-banner)
probe(banner 48 25)
run_walk(--edition itunes)

expect_like(banner "20;20;26" "AdMob's test banner lies along the top edge")
expect_unlike(before "20;20;26" "no banner before the manager asks for one")
foreach(line "LIB_ADS_ADMOB \\([0-9]+\\): load_banner" "ADMOB ADS EVENT:    \\[type\\] => banner" "-- BANNER EVENT")
  if(NOT walk_output MATCHES "${line}")
    message(FATAL_ERROR "the debug log lacks \"${line}\"\n${walk_output}")
  endif()
endforeach()
