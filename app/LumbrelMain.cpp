// main only forwards its arguments to RunLumbrel and returns its result.
int RunLumbrel(int argc, char** argv);

int main(int argc, char** argv)
{
    return RunLumbrel(argc, argv);
}
