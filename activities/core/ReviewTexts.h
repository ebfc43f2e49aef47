#pragma once
// How the spaced review screens put a span of time into words: the interval a rating would
// give ("4 days", "3.3 months", "1.5 years") and the time a session took ("7 minutes 5
// seconds"). Up to 99 days an interval is counted in days, which the learner can check on a
// calendar; longer ones in months (of 30.4375 days) below a year and in years (of 365.25 days)
// from then on, to one decimal, without a trailing ".0".

#include <cstdint>
#include <string>

namespace ovelle {

std::string IntervalText(int days);
// Whole seconds, minutes and hours; "0 seconds" for nothing (or a clock gone back).
std::string DurationText(std::int64_t seconds);

}  // namespace ovelle
