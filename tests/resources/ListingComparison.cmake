# The reader's listing of real PE files against pefile's: types, names, order, lookups, sizes
# and bytes must agree line for line. Included where the fixture DLLs are defined.
add_executable(resource-lister ${CMAKE_CURRENT_LIST_DIR}/ResourceLister.cpp)
target_link_libraries(resource-lister PRIVATE vorlith_resources)

foreach(dll ${VORLITH_FIXTURE_DLLS})
  get_filename_component(name ${dll} NAME_WE)
  add_test(NAME resources.listing.${name}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compare-listings.sh
                   $<TARGET_FILE:resource-lister> ${dll})
endforeach()
