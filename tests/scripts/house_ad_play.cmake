# The "play" edition against the maker-server kit, where the house ad is the first ad shown:
# the manager's first "step_4" is refused by its first-show rule, the next one (past a minute
# from the start) shows the creative the house-ads provider loaded from the kit. The kit's
# log shows the load, the view and the click, with the identifiers it could read back. The
# follow action, with the parental gate switched on for the run, asks the gate first: a
# first run cancels it and reads its question, a second run with the same seed answers it
# and opens the store page.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

set(advertising_id "38400000-8cf0-11bd-b23e-10b96e40000d")

macro(walk_to_the_house_ad label)
  begin_walk(${label})
  # A device whose advertising id the kit knows, so it can read AAID and ASKU.
  file(WRITE "${walk_dir}/documents/adid.json" "{\"adid\":\"${advertising_id}\",\"uuid\":false}")
  act("wait 62000")       # the manager starts, loads the house ad, and a minute passes
  enter_workshop()
  scoop_and_on_to_step_four()   # refused: the first show is not allowed
  act("tap ${STEP_BACK}")       # back to step 3
  act("wait 800")
  act("tap ${STEP_NEXT}")      # step 4 again: the house ad
  act("wait 800")
endmacro()

function(run_house_walk)
  file(WRITE "${walk_dir}/walk.txt" "${walk}quit\n")
  execute_process(
    COMMAND bash "${SCRIPTS}/../../tools/maker-server/with-kit.sh" "${KIT}" "${walk_dir}/kit.log"
            "${FROSTELLA}" --headless --debug --edition play --server __KIT__ --ca-file "${KIT_CA}"
            --documents "${walk_dir}/documents" --now 1766498400 --seed 7 --set parental_gate=true
            --script "${walk_dir}/walk.txt"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "frostella exited with ${status}\n${output}\n${errors}")
  endif()
  file(READ "${walk_dir}/kit.log" kit_log)
  set(walk_output "${output}" PARENT_SCOPE)
  set(kit_log "${kit_log}" PARENT_SCOPE)
endfunction()

function(expect_in text pattern why)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${why}\n${text}")
  endif()
endfunction()
function(expect_not_in text pattern why)
  if(text MATCHES "${pattern}")
    message(FATAL_ERROR "${why}\n${text}")
  endif()
endfunction()

# First run: the ad comes up, its action asks the gate, "Cancel" leaves the ad up.
walk_to_the_house_ad(house_ad_play_cancel)
shot(house-ad-shown)
act("tap 160 420")        # the action target ("Play")
act("wait 300")
act("alert 3")            # Cancel
act("wait 300")
shot(house-ad-after-cancel)
run_house_walk()

expect_in("${walk_output}" "initial show is false, dont allow ad" "the first step_4 was not refused")
expect_in("${walk_output}" "LIB_ADS_ZOBRIK \\([0-9]+\\): show_interstitial" "the house ad was never shown")
expect_not_in("${walk_output}" "LIB_ADS_(ADMOB|APPLOVIN|IRONSOURCE|UNITYADS|SUPERAWESOME) \\([0-9]+\\): show_" "another ad came first")
expect_in("${kit_log}" "\"kind\":\"creative\"" "the kit served no creative")
expect_in("${kit_log}" "\"aaid_decrypted\":\"${advertising_id}\"" "the kit could not read AAID")
expect_in("${kit_log}" "\"cn\":\"displayed\"" "the view was not reported to the kit")
expect_not_in("${kit_log}" "\"cn\":\"clicked\"" "a cancelled gate reported a click")
expect_not_in("${walk_output}" "PLATFORM: openURL" "a cancelled gate opened a page")
string(REGEX MATCH "PLATFORM: alert \"Adult Verification\" \"([0-9]+) \\+ ([0-9]+) = \\?\" buttons: \"([0-9]+)\", \"([0-9]+)\", \"Cancel\""
       question "${walk_output}")
if(NOT question)
  message(FATAL_ERROR "the action did not ask the parental gate\n${walk_output}")
endif()
math(EXPR sum "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
if(sum EQUAL CMAKE_MATCH_3)
  set(right_button 1)
else()
  set(right_button 2)
endif()

# Second run, same seed, same question: the right answer opens the store page and closes the
# ad, which the kit hears as a click with the promoted app's id.
walk_to_the_house_ad(house_ad_play_follow)
act("tap 160 420")
act("wait 300")
act("alert ${right_button}")
act("wait 500")
shot(house-ad-after-follow)
run_house_walk()

expect_in("${walk_output}" "PLATFORM: openURL https://play.google.com/store/apps/details\\?id=com\\.zobrik\\.snowpaw"
          "the right answer did not open the store page")
expect_in("${kit_log}" "\"asku_decrypted\":\"${advertising_id}com\\.zobrik\\.snowpaw\"[^\n]*\"cn\":\"clicked\""
          "the kit did not hear the click with the promoted app")
