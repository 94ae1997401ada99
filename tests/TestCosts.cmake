# Read by ctest after the discovered tests. A parallel run starts the costliest tests first (ctest
# runs in descending cost); a build folder's earlier runs tell ctest what each test took, but a fresh
# one knows nothing and runs the tests in their order, which leaves the games on screen to the end
# of the run. These are the tests that take longest, with the seconds a release run of them took
# on a loaded machine; the first pattern a test matches gives its cost.
set(revaraza_test_costs
  "^GameOnScreen\\.AOneBatterDerby" 150
  "^GameOnScreen\\.ASeededGamePlaysTheSameTwice" 90
  "^GameOnScreen\\." 40
  "^TeamEditorProgram\\." 45
  "^PlayAcceptance\\." 30
  "^Startup\\." 20
  "^RevarazaProgram\\." 10
  "Capture\\." 10
  "^Generator\\." 8
  "^GameSession(Scene)?Test\\." 8
  "^SavedGameTest\\." 6
  "^NarrationPiece\\." 8
)
list(LENGTH revaraza_test_costs revaraza_cost_count)
math(EXPR revaraza_cost_last "${revaraza_cost_count} - 1")
foreach(revaraza_test IN LISTS revaraza_tests_TESTS)
  foreach(revaraza_at RANGE 0 ${revaraza_cost_last} 2)
    list(GET revaraza_test_costs ${revaraza_at} revaraza_pattern)
    if(revaraza_test MATCHES "${revaraza_pattern}")
      math(EXPR revaraza_next "${revaraza_at} + 1")
      list(GET revaraza_test_costs ${revaraza_next} revaraza_cost)
      set_tests_properties("${revaraza_test}" PROPERTIES COST ${revaraza_cost})
      break()
    endif()
  endforeach()
endforeach()
