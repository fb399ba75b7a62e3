# On a tall screen (1080 x 2340, the visible area limited to 570 points high with black bars
# above and below) the photo and the puzzle's picture hold the visible area only: no bars, no
# balloons waiting below it. The puzzle's board therefore keeps the visible area's proportions
# (wider than a picture of the whole screen would make it) and none of its tiles shows black.
# The photo's flash covers the whole screen, up to its very top.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# Canvas points of the board, whose tiles span x 75-245 and y 88-392 when the picture is the
# visible area (a picture of the whole screen gives a board of x 90-230).
set(board_columns 80 120 160 200 240)
set(board_rows 95 115 135 155 175 195 215 235 255 275 295 315 335 355 375 388)

begin_walk(tall_screen_pictures)
# The workshop laid out on the tall screen: the navigator at y 491, the groups at y 0, the
# first slot of a picker at y 175, the step-five buttons at y -10.
act("wait 600")
act("tap 260 350")      # the start button
act("wait 1300")
act("tap 285 491")      # the first waffle cone; step 2
act("wait 800")
act("tap 70 0")         # "balls_one"
act("wait 600")
act("tap 92 175")       # "ball_one_1"
act("wait 500")
act("tap 285 491")      # step 3
act("wait 800")
act("tap 285 491")      # step 4
act("wait 800")
act("tap 285 491")      # step 5
act("wait 4500")        # the balloons are up, some still waiting below the visible area
act("tap 97.6 -10")     # the photo button
act("wait 50")
shot(tall-photo-flash)
probe(flash_top 160 -105)      # 1.7 points below the screen's top edge, under the alert's shade
probe(flash_bar 160 -60)       # on the bar above the visible area
probe(flash_bottom 160 585)    # on the bar below it
act("alert 1")
act("wait 1000")
act("tap 35.2 -10")     # the puzzle button
act("wait 2500")        # popped in and shuffled
shot(tall-puzzle)
foreach(x IN LISTS board_columns)
  foreach(y IN LISTS board_rows)
    probe(tile_${x}_${y} ${x} ${y})
  endforeach()
endforeach()
run_walk(--edition amazon --screen 1080x2340)

# The "Success" alert's shade dims the flash evenly; without the flash the bars are black.
foreach(point flash_top flash_bar flash_bottom)
  expect_unlike(${point} "0;0;0" "the photo's flash does not cover the screen at ${point}")
endforeach()
expect_like(flash_top flash_bar "the photo's flash misses the screen's top edge")

string(REGEX MATCH "PLATFORM: photo saved ([^\n]+)" saved "${walk_output}")
if(NOT saved)
  message(FATAL_ERROR "no photo was saved\n${walk_output}")
endif()
set(photo "${CMAKE_MATCH_1}")
read_picture("${photo}" photo_top_left 2 2 photo_bottom_left 2 1921 photo_top_right 1077 2)
# The visible area: 320 x 570 points of 3.375 pixels, from pixel row 208 to 2132.
if(NOT picture_w EQUAL 1080 OR NOT picture_h EQUAL 1924)
  message(FATAL_ERROR "the photo is ${picture_w} x ${picture_h} pixels, not the visible area's 1080 x 1924")
endif()
foreach(point photo_top_left photo_bottom_left photo_top_right)
  expect_not_black(${point} "the photo holds a black bar")
endforeach()

foreach(x IN LISTS board_columns)
  foreach(y IN LISTS board_rows)
    expect_not_black(tile_${x}_${y} "the puzzle shows black at ${x} ${y}")
  endforeach()
endforeach()
