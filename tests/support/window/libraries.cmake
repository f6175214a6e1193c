# Window tests click UI widgets made with the ui fixtures.
target_link_libraries(test_support_${area} PUBLIC test_support_ui)
