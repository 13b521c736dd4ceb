// Placeholder: the screen picker lives here.
