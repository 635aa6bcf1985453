# The lock engine's tests make their project folders with the demo project's writer.
target_link_libraries(vynor_energy_test PRIVATE vyndemo)
