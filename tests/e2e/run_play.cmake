# Runs one .play script through the headless runner on a fresh data folder, then checks its trace.
# Inputs: RUNNER, CHECK, PLAY, OUT (a folder for the data, trace and screenshots), ARGS (extra options),
# DEMO (optional).
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/shots")
separate_arguments(extra UNIX_COMMAND "${ARGS}")
# DEMO=1 plays the built-in demo instead; PLAY then only carries the expectations.
if(DEMO)
  set(source --demo)
else()
  set(source --script "${PLAY}")
endif()
execute_process(
  COMMAND "${RUNNER}" --headless --seed 1 ${source} --data-dir "${OUT}/data"
          --trace "${OUT}/trace.jsonl" --shots "${OUT}/shots" ${extra}
  RESULT_VARIABLE run_result)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "runner exited with ${run_result} on ${PLAY}")
endif()
execute_process(COMMAND "${CHECK}" "${PLAY}" "${OUT}/trace.jsonl" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "trace check failed for ${PLAY} (trace: ${OUT}/trace.jsonl)")
endif()
