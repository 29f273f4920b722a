# The headless runs drive the real simulator.
add_dependencies(test_field_renderers qd50-sim)
