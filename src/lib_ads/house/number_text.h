// Numbers as the house-ads server and the creative view write them: up to 14 significant
// digits, whole numbers without a decimal point.
#pragma once

#include <string>

namespace house {

std::string numberText(double value);

// The count as the rating badge shows it: the whole part's digits in groups of three from
// the right, separated by single spaces; a leading minus sign stays in front.
std::string groupedCount(double value);

}  // namespace house
