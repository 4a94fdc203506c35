# Runs one replay program over its seed corpus with a temporary folder of the test's own, and
# fails when the program fails or leaves anything behind there.
#   cmake -DPROGRAM=... -DCORPUS=... -DTEMP=... -P replay_test.cmake
file(REMOVE_RECURSE ${TEMP})
file(MAKE_DIRECTORY ${TEMP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${TEMP} ${PROGRAM} ${CORPUS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${CORPUS}: exit status ${status}")
endif()
file(GLOB left RELATIVE ${TEMP} ${TEMP}/*)
if(left)
  message(FATAL_ERROR "${PROGRAM} left behind in the temporary folder: ${left}")
endif()
file(REMOVE_RECURSE ${TEMP})
