# Free placement of a toy inside the placement band (in "play": y above 110 and below
# calcYBottom(420) = 420, both excluded). A duck dragged from y 330 down to 470 stops at the
# last point above 420; a touch that begins below the band, or just above it (and then moves
# into it), puts nothing down, one just inside the top does; and the duck stays at opacity 0.6
# while the finger is down.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

macro(probe_places moment)
  probe(${moment}_start 95 330)      # where the drag begins
  probe(${moment}_stop 95 418)       # the duck's centre when it stops at the band's edge
  probe(${moment}_beyond 95 455)     # covered if the duck followed the finger below 420
  probe(${moment}_below 250 430)     # a touch below the band
  probe(${moment}_above 250 108)     # a touch above the band
  probe(${moment}_moved_in 250 150)  # where that touch moves to
  probe(${moment}_top 250 115)       # a touch just inside the top of the band
  probe(${moment}_pressed 200 200)   # a touch held down for a while
endmacro()

begin_walk(workshop_drag)
enter_workshop()
scoop_and_on_to_step_four()
act("tap 190 45")       # the group "toys"
act("wait 600")
act("tap ${PICKER_FIRST_ITEM}")       # "toy_1", the duck, held by its centre
act("wait 500")
probe_places(empty)
act("drag 95 330 95 470 500")
act("wait 300")
shot(workshop-drag-stops-at-band)
act("tap 250 430")
act("tap 250 108")
act("drag 250 108 250 150 200")
act("wait 300")
probe_places(dragged)
act("press 200 200")
act("wait 100")
probe(held 200 200)
act("release 200 200")
act("wait 100")
probe(let_go 200 200)
act("tap 250 115")
act("wait 300")
shot(workshop-drag-band-edges)
probe_places(edges)
run_walk(--edition play)

set(yellow "242;186;15")   # the duck
expect_like(dragged_start empty_start "the duck stayed where the drag began")
expect_near(dragged_stop "${yellow}" 30 "the dragged duck is not at the band's lower edge")
expect_like(dragged_beyond empty_beyond "the duck followed the finger below calcYBottom(420)")
expect_like(dragged_below empty_below "a touch beginning below the band put something down")
expect_like(dragged_above empty_above "a touch beginning above the band put something down")
expect_like(dragged_moved_in empty_moved_in "a touch moved into the band from above put something down")
expect_near(let_go "${yellow}" 30 "no duck under a touch inside the band")
expect_unlike(held let_go "the duck under the finger is as opaque as one let go")
expect_unlike(held empty_pressed "nothing shows under the finger while it is down")
expect_near(edges_top "${yellow}" 30 "a touch just inside the top of the band put nothing down")
