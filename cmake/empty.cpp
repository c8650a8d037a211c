// Keeps the game library non-empty while a build holds no game source yet.
