# A sauce drop tapped half over the scoop's left edge is drawn only on the scoop: the scoop's
# mask clips it, so points just outside the scoop's outline (inside the scoop's snapshot and
# beyond it) keep the background while points just inside turn to sauce. A tap beside the
# scoop drops nothing, and back takes the drop away again.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# Across the scoop's left edge at y 255: the outline is at x 108; x 80 lies left of the
# scoop's snapshot (which starts at x 91.5), x 100 inside the snapshot but outside the scoop.
macro(probe_edge moment)
  probe(${moment}_far 80 255)
  probe(${moment}_outside 100 255)
  probe(${moment}_inside 115 255)
  probe(${moment}_deeper 135 255)
  probe(${moment}_above 100 240)
endmacro()

begin_walk(workshop_sauce)
act("wait 600")
act("tap ${MENU_PLAY}")
act("wait 1300")
act("tap ${STEP_NEXT}")      # the first waffle cone; step 2
act("wait 800")
act("tap ${PICKER_FIRST_GROUP}")        # "balls_one"
act("wait 600")
act("tap ${PICKER_FIRST_ITEM}")       # "ball_one_1", centred at y 270 on the cone
act("wait 500")
act("tap ${STEP_NEXT}")      # step 3
act("wait 800")
act("tap ${PICKER_FIRST_GROUP}")        # the group "sauce"
act("wait 600")
act("tap ${PICKER_FIRST_ITEM}")       # "sauce_1", a chocolate drop of 90 x 70
act("wait 500")
probe_edge(plain)
act("tap 98 250")       # beside the scoop, inside its snapshot: the mask lets it through
act("wait 300")
probe_edge(beside)
act("tap 110 262")      # on the scoop, 2 points inside its edge: the drop reaches x 65
act("wait 500")
shot(workshop-sauce-on-edge)
probe_edge(sauce)
act("tap ${STEP_BACK}")       # back takes the newest thing of step 3, the drop
act("wait 500")
probe_edge(undone)
run_walk(--edition play)

set(chocolate "126;79;52")
foreach(point far outside inside deeper above)
  expect_like(beside_${point} plain_${point} "a tap beside the scoop changed the picture at ${point}")
endforeach()
expect_like(sauce_far plain_far "the sauce shows beyond the scoop's snapshot")
expect_like(sauce_outside plain_outside "the sauce shows outside the scoop's outline, inside its snapshot")
expect_like(sauce_above plain_above "the sauce shows above the scoop's outline")
expect_near(sauce_inside "${chocolate}" 25 "no sauce just inside the scoop's edge")
expect_near(sauce_deeper "${chocolate}" 25 "no sauce inside the scoop")
expect_unlike(plain_inside "${chocolate}" "the scoop was sauce-coloured before the drop")
foreach(point far outside inside deeper above)
  expect_like(undone_${point} plain_${point} "back left the sauce drop on the scoop at ${point}")
endforeach()
