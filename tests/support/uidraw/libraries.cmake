# The GL test of the UI drawing opens a window on the display the window fixtures provide.
target_link_libraries(test_support_${area} PUBLIC test_support_window)
