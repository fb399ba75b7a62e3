# Step 5: the navigator bar goes, the puzzle, photo and home buttons come and the balloons
# button takes the next button's place. A bite on the waffle cone shows what lies behind it
# (the table's doily); a touch on a balloon pops it and takes no bite; back to step 4 and
# forward again shows the ice cream whole. A bite on a glass cup's rim leaves the cup as it
# was, and a bite into the scoop shows the cup behind it, untouched. In "play" there is no
# photo button.
#
# Balloons rise through the picture for about ten seconds after step 5 begins; probes are
# taken before they come up from below, or after they have all left at the top. Their flight
# is the same in every run (fixed seed, virtual clock), which puts a red balloon over the
# scoop's left side 4.9 seconds after step 5 begins.

include("${CMAKE_CURRENT_LIST_DIR}/lib/walk.cmake")

# Off the centres of the buttons, where each shows its own colour.
macro(probe_step_five_buttons moment)
  probe(${moment}_puzzle 17.2 35)
  probe(${moment}_photo 79.6 35)
  probe(${moment}_home 266.8 35)
  probe(${moment}_balloons 267 445)
  probe(${moment}_bar 250 45)
endmacro()
set(yellow "227;171;9")     # the puzzle button
set(purple "160;131;243")   # the photo button
set(pink "239;120;156")     # the home button
set(red "224;71;80")        # the balloons button

# The waffle cone.
begin_walk(step_five_cone)
enter_workshop()
scoop_and_on_to_step_four()
probe(s4_bite 160 400)      # the cone over the table's doily
probe(s4_doily 120 400)     # the doily beside the cone
probe(s4_pop 125 250)       # the scoop where the balloon will be popped
probe_step_five_buttons(s4)
act("tap ${STEP_NEXT}")          # step 5
act("wait 300")
shot(step-five)
probe_step_five_buttons(s5)
act("tap 160 400")          # a bite into the cone
act("wait 400")
shot(step-five-bite)
probe(bitten 160 400)
probe(bitten_doily 120 400)
act("wait 4200")
probe(balloon 125 250)
act("tap 125 250")          # on the red balloon over the scoop
act("wait 100")
shot(step-five-balloon-popped)
probe(popped 125 250)
act("wait 15000")           # every balloon has left
shot(step-five-after-balloons)
probe(later_bite 160 400)
probe(later_pop 125 250)
act("tap ${STEP_BACK}")           # back to step 4
act("wait 500")
shot(step-five-back-to-four)
probe(back_bite 160 400)
probe(back_pop 125 250)
probe_step_five_buttons(back)
act("tap ${STEP_NEXT}")          # and forward again
act("wait 200")
shot(step-five-again)
probe(again_bite 160 400)
run_walk(--edition amazon)

expect_unlike(s4_bite s4_doily "the probe of the cone is not on the cone")
expect_near(s5_puzzle "${yellow}" 30 "no puzzle button in step 5")
expect_near(s5_photo "${purple}" 30 "no photo button in step 5")
expect_near(s5_home "${pink}" 30 "no home button in step 5")
expect_near(s5_balloons "${red}" 30 "no balloons button in step 5")
expect_unlike(s5_bar s4_bar "the navigator bar is still shown in step 5")
expect_unlike(s4_puzzle "${yellow}" "a puzzle button in step 4")
expect_unlike(s4_photo "${purple}" "a photo button in step 4")
expect_unlike(s4_balloons "${red}" "a balloons button in step 4")

expect_like(bitten bitten_doily "a bite into the waffle cone does not show the doily behind it")
expect_like(bitten_doily s4_doily "the doily beside the cone changed with the bite")
expect_unlike(balloon s4_pop "no balloon over the scoop to pop")
expect_like(popped s4_pop "popping the balloon took a bite out of the scoop under it")
expect_like(later_pop s4_pop "popping the balloon took a bite out of the scoop under it")
expect_like(later_bite bitten "the bite in the cone did not last")

expect_like(back_bite s4_bite "back in step 4 the cone is still bitten")
expect_like(back_pop s4_pop "back in step 4 the scoop changed")
expect_like(back_bar s4_bar "back in step 4 the navigator bar is not shown again")
expect_unlike(back_puzzle "${yellow}" "back in step 4 the puzzle button is still shown")
expect_unlike(back_photo "${purple}" "back in step 4 the photo button is still shown")
expect_unlike(back_home "${pink}" "back in step 4 the home button is still shown")
expect_like(again_bite s4_bite "forward to step 5 again shows the old bite")

# The glass cup "cup_2": it stays on the table, out of reach of bites.
begin_walk(step_five_cup)
enter_workshop()
act("tap 130 45")           # the group "cups"
act("wait 600")
act("tap ${PICKER_SECOND_ITEM}")          # "cup_2"
act("wait 500")
probe(cup_under_scoop 120 302)   # the cup's rim line, which the scoop will hide
scoop_and_on_to_step_four()
probe(s4_rim 84 325)
probe(s4_rim_left 80 336)
probe(s4_rim_inner 92 320)
probe(s4_scoop 120 302)
act("tap ${STEP_NEXT}")          # step 5
act("wait 300")
act("tap 84 325")           # a bite on the cup's rim, beside the scoop
act("wait 400")
probe(rim 84 325)
probe(rim_left 80 336)
probe(rim_inner 92 320)
act("tap 120 302")          # a bite into the scoop, in front of the rim
act("wait 400")
shot(step-five-cup-bitten)
probe(scoop_bitten 120 302)
run_walk(--edition amazon)

expect_unlike(s4_scoop cup_under_scoop "the scoop does not hide the cup's rim line")
expect_like(rim s4_rim "a bite on the glass cup's rim changed the cup")
expect_like(rim_left s4_rim_left "a bite on the glass cup's rim changed the cup")
expect_like(rim_inner s4_rim_inner "a bite on the glass cup's rim changed the cup")
expect_like(scoop_bitten cup_under_scoop "a bite into the scoop does not show the cup, whole, behind it")

# "play" makes no photo button.
begin_walk(step_five_play)
enter_workshop()
scoop_and_on_to_step_four()
act("tap ${STEP_NEXT}")
act("wait 300")
shot(step-five-play)
probe_step_five_buttons(play)
run_walk(--edition play)

expect_near(play_puzzle "${yellow}" 30 "no puzzle button in step 5 of play")
expect_near(play_home "${pink}" 30 "no home button in step 5 of play")
expect_unlike(play_photo "${purple}" "a photo button in step 5 of play")
