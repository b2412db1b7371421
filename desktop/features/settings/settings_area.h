#pragma once
// The settings area at start: registers the views "merchantSettings" (the
// merchant profile) and "dictionary" (varieties and tags), and installs the
// account sheet's opener of the merchant onboarding dialog.

void registerSettingsArea();
