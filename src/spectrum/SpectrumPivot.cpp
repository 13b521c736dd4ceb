// Placeholder: the pivot's implementation lives here.
