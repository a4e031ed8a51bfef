// Game scene assembly lands here.
