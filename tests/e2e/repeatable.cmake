# Plays the built-in demo twice with one seed on two fresh data folders; the traces must be equal
# byte for byte. Inputs: RUNNER, OUT.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(run 1 2)
  execute_process(
    COMMAND "${RUNNER}" --headless --demo --seed 12345 --data-dir "${OUT}/data${run}" --trace "${OUT}/trace${run}.jsonl"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "runner exited with ${result} on run ${run}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/trace1.jsonl" "${OUT}/trace2.jsonl"
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the two traces differ: ${OUT}/trace1.jsonl ${OUT}/trace2.jsonl")
endif()
