# The game logic: one library, apart from the command and the test kit.
wrenly_glob_sources(GAME_SOURCES shell toolkit bridge menus story jobs)
add_library(wrenly_game ${WRENLY_LIBRARY_TYPE} ${GAME_SOURCES})
target_include_directories(wrenly_game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wrenly_game PUBLIC kiln box2d::box2d)
wrenly_own_target(wrenly_game)
# Nothing of ours calls toolkit/Box2DStepsReadNoClock.cpp: only Box2D does, through its symbol
# table. An archive member no one refers to is left out of a static link, so every program that links
# the game is told to take the timer's constructor, which brings that file's definitions with it.
target_link_options(wrenly_game INTERFACE "LINKER:--undefined=_ZN7b2TimerC1Ev")
