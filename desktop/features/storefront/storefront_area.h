#pragma once

// Registers the storefront area's views with the view registry.
void registerStorefrontArea();
