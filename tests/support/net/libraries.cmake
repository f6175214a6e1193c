# The net fixtures talk to the loopback test backend.
target_link_libraries(test_support_${area} PUBLIC test_support_backend)
