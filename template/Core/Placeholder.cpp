// Intentionally empty until the first module lands.
