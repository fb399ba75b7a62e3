# Where the walks touch: the canvas points of the buttons they use, on a 2:3 screen (the walks'
# default 640 x 960), where the canvas fills the screen. A walk on a taller or wider screen
# computes its own points from the visible area, as tall_screen_pictures does.
set(MENU_PLAY "260 305")            # the menu's start button
set(STEP_NEXT "285 445")            # the workshop's next arrow
set(STEP_BACK "35 445")             # the workshop's back arrow
set(PICKER_FIRST_GROUP "70 45")     # the first group of a step's navigator
set(PICKER_FIRST_ITEM "92 220")     # the first item of an open group
set(PICKER_SECOND_ITEM "228 220")   # the second item of an open group
