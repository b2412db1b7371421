#pragma once
// The settings area at start: registers the views "merchantSettings" (the
// merchant profile), "dictionary" (varieties and tags) and the store services
// ("boarding", "boardingDetail", "grooming", "queue", "doorLog"), and installs the
// account sheet's opener of the merchant onboarding dialog.

void registerSettingsArea();
