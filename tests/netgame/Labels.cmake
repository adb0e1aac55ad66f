# Two game hours of the bot from a first start take about a minute in a release build and many
# under the sanitizers, so that run stays out of the sanitizer pass.
set_tests_properties(ProgramTest.TwoGameHoursOfTheBotFromTheVeryFirstStart PROPERTIES LABELS no-sanitize TIMEOUT 900)
