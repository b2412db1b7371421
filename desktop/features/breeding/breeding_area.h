#pragma once
// Called once at start: registers the pregnancy board ("pregnancy"), the plans
// list ("breedingPlans"), the estrus cycles ("estrus"), the stud-service deals
// ("studService", "stud"), the wish list ("wishList"), the plan
// detail ("breedingPlanDetail", and the peek kind "breedingPlans") and lends
// the breeding-plan form to the cat dossier (`DossierHooks::planForm`).
void registerBreedingArea();
