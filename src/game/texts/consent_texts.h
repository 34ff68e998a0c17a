// The consent screen's localized table in the seven languages.
#pragma once

#include <string>
#include <vector>

// Entry numbers of the consent table.
struct ConsentEntry {
  enum : int {
    title = 0,
    body,
    accept,         // caption of the "IAccept" check box
    continueLabel,  // caption of the "ContinueButton" push button
    privacyPolicy,  // caption of the link to the privacy-policy page
    count
  };
};

// 5 entries x 7 languages = 35 strings, read with localizedText.
std::vector<std::string> consentTexts();
