# The layers of src/, from the ground up, and what each may use: the one list the desktop build
# (CMakeLists.txt) and the browser build (tools/web/CMakeLists.txt) both read. docs/architecture.md
# draws the picture and says why each arrow is there.
#
#   frostella (the program) -> scenes -> crosspromo, lib_ads -> safety -> ui -> app -> engine
#
# crosspromo and lib_ads stand side by side and do not use each other.
set(FROSTELLA_LAYERS engine app ui safety crosspromo lib_ads scenes frostella)
# The layers each one links directly; what they link comes with them.
set(FROSTELLA_LAYER_LINKS_engine "")
set(FROSTELLA_LAYER_LINKS_app engine)
set(FROSTELLA_LAYER_LINKS_ui app)
set(FROSTELLA_LAYER_LINKS_safety ui)
set(FROSTELLA_LAYER_LINKS_crosspromo safety)
set(FROSTELLA_LAYER_LINKS_lib_ads safety)
set(FROSTELLA_LAYER_LINKS_scenes crosspromo lib_ads)
set(FROSTELLA_LAYER_LINKS_frostella scenes)

set(FROSTELLA_LAYERS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
get_filename_component(FROSTELLA_LAYERS_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Every layer below `layer` (the ones its sources may include), into `out`.
function(frostella_layers_below layer out)
  set(below "")
  foreach(direct ${FROSTELLA_LAYER_LINKS_${layer}})
    frostella_layers_below(${direct} deeper)
    list(APPEND below ${direct} ${deeper})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set(${out} "${below}" PARENT_SCOPE)
endfunction()

# The sources of one layer for one platform ("desktop" or "web") into `out`: every .cpp under
# src/<layer>/, the platform's own files chosen here and nowhere else. The program's entry
# points (main.cpp, main_web.cpp) stay out; frostella_program_main names the platform's one.
function(frostella_layer_sources root layer platform out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/src/${layer}/*.cpp")
  if(layer STREQUAL "engine")
    # The engine's platform twins: one folder per platform below src/engine/platform/, the
    # same file names in each (http.cpp, thrown_trace.cpp, platform.cpp).
    list(FILTER sources EXCLUDE REGEX "/src/engine/platform/")
    if(NOT IS_DIRECTORY "${root}/src/engine/platform/${platform}")
      message(FATAL_ERROR "no platform \"${platform}\" (src/engine/platform/${platform}/)")
    endif()
    file(GLOB platform_sources CONFIGURE_DEPENDS "${root}/src/engine/platform/${platform}/*.cpp")
    list(APPEND sources ${platform_sources})
  elseif(layer STREQUAL "frostella")
    list(FILTER sources EXCLUDE REGEX "/main(_web)?\\.cpp$")
  endif()
  list(SORT sources)
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

function(frostella_program_main root platform out)
  if(platform STREQUAL "desktop")
    set(${out} "${root}/src/frostella/main.cpp" PARENT_SCOPE)
  else()
    set(${out} "${root}/src/frostella/main_web.cpp" PARENT_SCOPE)
  endif()
endfunction()

# A build step that refuses an include pointing up or sideways: each #include "<layer>/..."
# in src/<layer>/ (sources and headers, and a relative include that lands in another layer)
# must name the layer itself or one below it. It runs before the layer compiles and again
# whenever one of its files changes; `target` waits for it.
function(frostella_check_layer_includes root layer target)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${root}/src/${layer}/*.cpp" "${root}/src/${layer}/*.h")
  frostella_layers_below(${layer} below)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/layer-checks/${layer}.ok")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DROOT=${root}" "-DLAYER=${layer}" "-DALLOWED=${below}"
      "-DLAYERS=${FROSTELLA_LAYERS}" "-DSTAMP=${stamp}" -P "${FROSTELLA_LAYERS_ROOT}/cmake/check_layer_includes.cmake"
    DEPENDS ${files} "${FROSTELLA_LAYERS_ROOT}/cmake/check_layer_includes.cmake" "${FROSTELLA_LAYERS_SCRIPT}"
    COMMENT "Checking the includes of the ${layer} layer" VERBATIM)
  add_custom_target(${target}_includes DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_includes)
endfunction()

# A program that takes every object of the layer's library and only the layers below it, so a
# call up or sideways that no include betrays (a declaration of one's own) fails to link.
function(frostella_check_layer_calls layer target)
  set(checker "${CMAKE_CURRENT_BINARY_DIR}/layer-checks/${layer}_calls.cpp")
  file(WRITE "${checker}" "int main() { return 0; }\n")
  add_executable(${target}_calls "${checker}")
  set(below "")
  foreach(direct ${FROSTELLA_LAYER_LINKS_${layer}})
    list(APPEND below ${FROSTELLA_LAYER_TARGET_${direct}})
  endforeach()
  target_link_libraries(${target}_calls PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>" ${below})
  set_target_properties(${target}_calls PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/layer-checks")
endfunction()

# One static library per layer, named `target`, linking only the libraries of the layers below
# (registered as FROSTELLA_LAYER_TARGET_<layer> by the layers added before it), its includes
# and, where `check_calls` is set, its calls checked.
function(frostella_add_layer root layer platform target check_calls)
  frostella_layer_sources("${root}" ${layer} ${platform} sources)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${root}/src")
  foreach(direct ${FROSTELLA_LAYER_LINKS_${layer}})
    if(NOT DEFINED FROSTELLA_LAYER_TARGET_${direct})
      message(FATAL_ERROR "the ${layer} layer is added before ${direct}, a layer it links")
    endif()
    target_link_libraries(${target} PUBLIC ${FROSTELLA_LAYER_TARGET_${direct}})
  endforeach()
  set(FROSTELLA_LAYER_TARGET_${layer} ${target} PARENT_SCOPE)
  frostella_check_layer_includes("${root}" ${layer} ${target})
  if(check_calls)
    set(FROSTELLA_LAYER_TARGET_${layer} ${target})
    frostella_check_layer_calls(${layer} ${target})
  endif()
endfunction()
