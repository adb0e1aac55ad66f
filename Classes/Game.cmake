# The game itself: the manager and its rules, the scenes, alerts, the host bridges and the
# server queue. Included from Classes/CMakeLists.txt.
add_library(pigfarm_game STATIC
  Menu/GUIMenu.cpp
  Menu/Esa.cpp
  Menu/Kouhai.cpp
  Menu/MenuList.cpp
  Menu/Zukolo.cpp
  Menu/Status.cpp
  Menu/Shop.cpp
  Pigs/GameManager.cpp
  Pigs/GameParts.cpp
  Pigs/GameManagerBoost.cpp
  Pigs/GameManagerEnemy.cpp
  Pigs/GameManagerFarm.cpp
  Pigs/GameManagerMoney.cpp
  Pigs/GameManagerProduction.cpp
  Pigs/GameManagerReset.cpp
  Pigs/GameManagerTime.cpp
  Pigs/Enemy.cpp
  Pigs/AwayTime.cpp
  Pigs/EnemyLog.cpp
  Pigs/PigActorSupport.cpp
  Pigs/Truck.cpp
  Pigs/TutorialFlow.cpp
  Pigs/Pigs.cpp
  Pigs/PigLook.cpp
  Pigs/PigLooks.cpp
  Popup/PopupEsa.cpp
  Popup/PopupBase.cpp
  Popup/PopupBonus.cpp
  Popup/PopupDog.cpp
  Popup/PopupDoghouse.cpp
  Popup/PopupEnemy.cpp
  Popup/PopupPig.cpp
  Popup/PopupPurchase.cpp
  Popup/PopupGold.cpp
  Popup/PopupGoldPig.cpp
  Popup/PopupHouse.cpp
  Popup/PopupNewPig.cpp
  Popup/PopupReset.cpp
  Popup/PopupPighouse.cpp
  Popup/PopupShop.cpp
  Popup/PopupShopDog.cpp
  Popup/PopupSilver.cpp
  Popup/PopupTutorial.cpp
  Popup/PopupVideoOffer.cpp
  Scene/GameApp.cpp
  Scene/MainScene.cpp
  Scene/NativeCallbacks.cpp
  Scene/SplashScene.cpp
  System/Advertising/AdUtils.cpp
  System/Advertising/AdWebView.cpp
  System/Advertising/LocalNotification.cpp
  System/Advertising/ShareUtils.cpp
  System/Alert/AlertView.cpp
  System/Alert/AlertViewManager.cpp
  System/DB/DBData.cpp
  System/DB/DBManager.cpp
  System/Network/NetworkSetup.cpp
  System/Network/NtpChecker.cpp
  System/Network/ServerSettings.cpp
)
target_include_directories(pigfarm_game PUBLIC ${CMAKE_SOURCE_DIR})
set_source_files_properties(System/Network/ServerSettings.cpp PROPERTIES
  COMPILE_DEFINITIONS "PIGFARM_DEFAULT_CA_FILE=\"${PIGFARM_DEPS_DIR}/devcert/ca.crt\"")
target_link_libraries(pigfarm_game PUBLIC
  pigfarm_engine pigfarm_platform pigfarm_host pigfarm_common pigfarm_data pigfarm_audiomanager
  pigfarm_network pigfarm_sheets pigfarm_ui pigfarm_loader)
pigfarm_warnings(pigfarm_game)
