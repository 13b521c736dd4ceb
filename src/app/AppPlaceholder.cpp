// Placeholder: the main window lives here.
