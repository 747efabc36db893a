// A slot that fails at top level: the variable's own error must come out.
var variable = Variable("name.");
