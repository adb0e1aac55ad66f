# Money, the master tables, the language table and the settings: the data every rule and
# screen of the game reads. Included from Classes/CMakeLists.txt.
find_package(Boost REQUIRED)

add_library(pigfarm_data STATIC
  System/Data/GameData.cpp
  System/Data/LocalizeManager.cpp
  Pigs/Coin.cpp
  Pigs/DecFloat.cpp
  Pigs/MasterTables.cpp)
target_include_directories(pigfarm_data PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pigfarm_data PUBLIC Boost::boost pigfarm_platform pigfarm_common)
pigfarm_warnings(pigfarm_data)
