# The two-hour bot run and the hour left alone stay out of the sanitizer pass: there they take
# several minutes each instead of a minute and a few seconds.
set_tests_properties(SoakTest.TwoHoursOfAutoplayWithResetsStayBounded
                     SoakTest.AnHourLeftAloneShipsPigsIntoTheStockAndMeetsThirtyEnemies
                     PROPERTIES LABELS "soak;no-sanitize")
