# The two-hour bot run stays out of the sanitizer pass (minutes there instead of a minute).
set_tests_properties(SoakTest.TwoHoursOfAutoplayWithResetsStayBounded PROPERTIES LABELS "soak;no-sanitize")
