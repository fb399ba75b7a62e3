# A run without --server, as the headless examples of docs/running.md are: the program names no maker
# server of its own, so every request to the maker fails at once with the cause "no server
# configured", unsent (no name lookup, no connection), and the game plays on offline: into the
# workshop and on to step four.
include("${SCRIPTS}/lib/walk.cmake")

begin_walk(offline_without_server)
act("wait 12000")             # the consent notice's, the cross-promotion's and the ads' requests
enter_workshop()
act("tap ${STEP_NEXT}")            # step 2
act("wait 800")
act("tap ${PICKER_FIRST_GROUP}")
act("wait 600")
act("tap ${PICKER_FIRST_ITEM}")
act("wait 500")
act("tap ${STEP_NEXT}")            # step 3
act("wait 800")
probe(step_three 250 45)
act("tap ${STEP_NEXT}")            # step 4
act("wait 800")
probe(step_four 250 45)
shot(offline-step-four)
run_walk()

expect_unlike(step_four step_three "offline, the workshop still goes on to step four")
if(NOT walk_output MATCHES "MAIN: no maker server configured \\(ads, house ads, consent notice, cross-promotion\\)")
  message(FATAL_ERROR "the log does not say that no maker server is configured\n${walk_output}")
endif()
if(NOT walk_output MATCHES "error: no server configured for this address \\(it names no host\\); not sent")
  message(FATAL_ERROR "no request failed with the cause \"no server configured\"\n${walk_output}")
endif()
# Every address asked for names no host, and no failure came from a lookup or a connection.
string(REGEX MATCHALL "(request|Download url|url): https?://[^/][^\n]*" named "${walk_output}")
if(named)
  message(FATAL_ERROR "requests named a host:\n${named}")
endif()
foreach(sign "Could not resolve" "Failed to connect" "Connection refused" "proxy" "frostella\\.app")
  if(walk_output MATCHES "${sign}")
    message(FATAL_ERROR "the run reached out (\"${sign}\")\n${walk_output}")
  endif()
endforeach()
