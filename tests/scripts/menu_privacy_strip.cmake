# The privacy button stands whole above the menu's bottom strip: its lower edge, which reaches
# 9 points into the strip's picture, lies over the strip's transparent top, not under the
# awning's rim. Probed 5.5 points above the button's lower edge, on the pill's dark foot, left
# and right of its word, on an ordinary and on a tall screen.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# The screen, and the button's lower edge there (utils.calcYBottom(480) - 109).
set(screens "640x960" "1080x1920")
set(bottoms 371 415.44)
set(grape "140;108;232")   # the foot of the privacy pill
foreach(screen bottom IN ZIP_LISTS screens bottoms)
  begin_walk(menu_privacy_strip_${screen})
  act("wait 800")
  string(REGEX REPLACE "\\.[0-9]+$" "" whole "${bottom}")
  math(EXPR foot "${whole} - 6")
  probe(foot_left 130 ${foot}.5)
  probe(foot_right 190 ${foot}.5)
  shot(menu-privacy-${screen})
  run_walk(--edition amazon --screen ${screen})
  foreach(point foot_left foot_right)
    expect_near(${point} "${grape}" 40 "on ${screen} the menu's bottom strip covers the privacy button's ${point}")
  endforeach()
endforeach()
