# The navigator and the item picker move up when there is no banner band at the top: in
# "itunes" (ads shown, banners on) the navigator bar is centred at y 95 and the picker's close
# button at 159; in "play" (banners disabled) they sit 50 and 15 points higher, at 45 and 144.
# The probes look at the bar's left and right arrows and at the close button's white cross.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

macro(walk_to_picker edition navigator_y)
  begin_walk(workshop_offsets_${edition})
  act("wait 600")
  act("tap ${MENU_PLAY}")
  act("wait 1300")
  shot(workshop-offsets-${edition}-navigator)
  foreach(y 45 95)
    probe(${edition}_left_${y} 24 ${y})
    probe(${edition}_right_${y} 296 ${y})
  endforeach()
  act("tap 70 ${navigator_y}")    # the first group of the bar where it is
  act("wait 600")
  shot(workshop-offsets-${edition}-picker)
  probe(${edition}_close_144 297 144)
  probe(${edition}_close_159 297 159)
  run_walk(--edition ${edition})
endmacro()

walk_to_picker(itunes 95)
walk_to_picker(play 45)

foreach(side left right)
  expect_like(play_${side}_45 itunes_${side}_95 "the ${side} arrow of the bar in play is not the one of itunes 50 points higher")
  expect_unlike(itunes_${side}_45 itunes_${side}_95 "the bar in itunes reaches up to y 45")
  expect_unlike(play_${side}_95 play_${side}_45 "the bar in play reaches down to y 95")
endforeach()
expect_like(play_close_144 itunes_close_159 "the picker's close button in play is not 15 points higher than in itunes")
expect_unlike(itunes_close_144 itunes_close_159 "the close button in itunes reaches up to y 144")
expect_unlike(play_close_159 play_close_144 "the close button in play reaches down to y 159")
